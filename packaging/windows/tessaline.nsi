; The Windows installer: everything of the package's folder into the user's own programs
; folder, without administrator rights, with a Start menu shortcut, "Open with" and
; "Convert with Tessaline" for XML files and folders, and an entry in "Apps & features".
; scripts/build-windows-installer builds it:
;   makensis -DVERSION=X.Y.Z -DSTAGE=FOLDER -DOUTFILE=SETUP.exe
;            -DINSTALL_FILES=FILE.nsh -DUNINSTALL_FILES=FILE.nsh [-DSIGN=COMMAND] tessaline.nsi
; INSTALL_FILES and UNINSTALL_FILES list the folder's files, so that the uninstaller
; removes exactly what was installed and never a file the user put there.
; SIGN signs the uninstaller before it is packed into the installer. COMPRESSOR
; (default "/SOLID lzma", the smallest) may choose a quicker one for throw-away builds.

Unicode true
Target amd64-unicode
!ifndef COMPRESSOR
  !define COMPRESSOR "/SOLID lzma"
!endif
SetCompressor ${COMPRESSOR}
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PRODUCT Tessaline
!define PUBLISHER "the Tessaline developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaline"
!define CLASSES "Software\Classes"
!define PROGID Tessaline.xml
!define VERB Tessaline.Convert
!define VERB_TEXT "Convert with Tessaline"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; Per user, where Windows puts programs installed for one user; an earlier
; installation's folder is taken again, and /D=FOLDER chooses another.
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey FileDescription "${PRODUCT} ${VERSION} setup"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey LegalCopyright "${PUBLISHER}"

!ifdef SIGN
  !uninstfinalize '${SIGN} "%1"'
!endif

!define MUI_ABORTWARNING
!if /FileExists "${STAGE}/LICENSE.txt"
  !insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!endif
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\tessaline.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; SHCNE_ASSOCCHANGED with SHCNF_IDLIST: Explorer reads the associations again.
!macro NotifyShell
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

; A verb on one kind of item: KEY\shell\Tessaline.Convert. Explorer starts one program
; per selected item for a command-line verb ("Document"); the "Send to" shortcut below
; hands a whole selection to one window.
!macro WriteVerb key
  WriteRegStr HKCU "${key}\shell\${VERB}" "" "${VERB_TEXT}"
  WriteRegStr HKCU "${key}\shell\${VERB}" "Icon" "$INSTDIR\tessaline.exe"
  WriteRegStr HKCU "${key}\shell\${VERB}" "MultiSelectModel" "Document"
  WriteRegStr HKCU "${key}\shell\${VERB}\command" "" '"$INSTDIR\tessaline.exe" "%1"'
!macroend

; Takes out a key this installer made, then the keys above it up to STOP, each only
; while nothing else is left in it.
!macro DeleteKeyAndEmptyParents key stop
  DeleteRegKey HKCU "${key}"
  !insertmacro DeleteEmptyKeys "${key}" "${stop}"
!macroend

; KEY, then the keys above it up to STOP, each only while it holds neither values nor
; keys: a key another program shares with us stays.
!macro DeleteEmptyKeys key stop
  Push "${key}"
  Push "${stop}"
  Call un.DeleteEmptyKeys
!macroend

Section
  SetShellVarContext current

  ; An earlier installation is taken out first by its own uninstaller (its file list,
  ; its keys), so that nothing this version no longer ships stays behind. Settings are
  ; not the uninstaller's to touch, so they stay.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    ; _?= runs it in place and waits for it (it can't take itself out then).
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}

  !include "${INSTALL_FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tessaline.exe"
  ; Files sent to a program's shortcut reach one process, all on its command line.
  CreateShortcut "$SENDTO\${PRODUCT}.lnk" "$INSTDIR\tessaline.exe"

  ; "Open with": the program, and a file type of ours listed for .xml. The default
  ; program for .xml (.xml's default value) stays the user's choice.
  WriteRegStr HKCU "${CLASSES}\Applications\tessaline.exe" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr HKCU "${CLASSES}\Applications\tessaline.exe\SupportedTypes" ".xml" ""
  WriteRegStr HKCU "${CLASSES}\Applications\tessaline.exe\shell\open\command" "" '"$INSTDIR\tessaline.exe" "%1"'
  WriteRegStr HKCU "${CLASSES}\${PROGID}" "" "XML document"
  WriteRegStr HKCU "${CLASSES}\${PROGID}" "FriendlyTypeName" "XML document"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\tessaline.exe,0"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\tessaline.exe" "%1"'
  WriteRegNone HKCU "${CLASSES}\.xml\OpenWithProgids" "${PROGID}"

  !insertmacro WriteVerb "${CLASSES}\SystemFileAssociations\.xml"
  !insertmacro WriteVerb "${CLASSES}\Directory"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tessaline.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $1

  !insertmacro NotifyShell
SectionEnd

Section Uninstall
  SetShellVarContext current

  !include "${UNINSTALL_FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$SENDTO\${PRODUCT}.lnk"

  !insertmacro DeleteKeyAndEmptyParents "${CLASSES}\Applications\tessaline.exe" "${CLASSES}"
  !insertmacro DeleteKeyAndEmptyParents "${CLASSES}\${PROGID}" "${CLASSES}"
  DeleteRegValue HKCU "${CLASSES}\.xml\OpenWithProgids" "${PROGID}"
  !insertmacro DeleteEmptyKeys "${CLASSES}\.xml\OpenWithProgids" "${CLASSES}"
  !insertmacro DeleteKeyAndEmptyParents "${CLASSES}\SystemFileAssociations\.xml\shell\${VERB}" "${CLASSES}"
  !insertmacro DeleteKeyAndEmptyParents "${CLASSES}\Directory\shell\${VERB}" "${CLASSES}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  !insertmacro NotifyShell
SectionEnd

; un.DeleteEmptyKeys KEY STOP (pushed in that order).
Function un.DeleteEmptyKeys
  Exch $1  ; STOP
  Exch
  Exch $0  ; KEY
  Push $2
  ${Do}
    ${If} $0 == $1
    ${OrIf} $0 == ""
      ${Break}
    ${EndIf}
    DeleteRegKey /ifempty HKCU $0
    ClearErrors
    EnumRegKey $2 HKCU $0 0
    ${IfNot} ${Errors}
      ${Break}  ; still there: something else lives in it
    ${EndIf}
    ${GetParent} $0 $0
  ${Loop}
  Pop $2
  Pop $0
  Pop $1
FunctionEnd
