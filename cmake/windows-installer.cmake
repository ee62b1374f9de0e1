# The Windows installer, $(build)/NAME-setup.exe: NSIS (packaging/windows/tessaline.nsi,
# through scripts/build-windows-installer) packs everything of the package's folder
# STAGE, which the windows-package target makes. With TESSALINE_SIGN_PKCS12 set when
# it is built, the uninstaller and the installer are signed (scripts/sign-windows), as
# the package's programs already are.
function(tessaline_windows_installer stage name)
  add_custom_target(windows-installer
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-windows-installer ${stage} ${PROJECT_VERSION}
            ${CMAKE_BINARY_DIR}/${name}-setup.exe
    VERBATIM)
  add_dependencies(windows-installer windows-package)
endfunction()
