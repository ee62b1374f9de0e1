# The licence files of the Windows package: Tessaline's own licence as LICENSE.txt, and
# THIRD-PARTY-NOTICES.txt, made at build time (scripts/third-party-notices) for the
# Debian packages this build's libraries came from; both with CR LF line ends, as
# Windows' editors expect.
#
#   tessaline_windows_notices(STAGE COPY copyVar CHECK checkVar DEPENDS dependsVar)
#
# copyVar: the commands that put both files into the package folder STAGE;
# checkVar: the command that fails when a DLL in STAGE, or one that its programs and
# DLLs import, has no notice (tests/packaging/third_party_notices_test.sh), to run
# once everything is in STAGE; dependsVar: what the package target depends on.
function(tessaline_windows_notices stage)
  cmake_parse_arguments(ARG "" "COPY;CHECK;DEPENDS" "" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/package)
  configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${dir}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

  # The cache folders the libraries were built into: their names hold the versions
  # they were built from, which the notices must name.
  set(caches)
  foreach(cache IN ITEMS ${TESSALINE_WINDOWS_DEPS} ${TESSALINE_WINDOWS_QT})
    list(APPEND caches --cache ${cache})
  endforeach()
  set(notices ${dir}/THIRD-PARTY-NOTICES.txt)
  set(depends ${CMAKE_SOURCE_DIR}/scripts/third-party-notices ${CMAKE_SOURCE_DIR}/scripts/build-windows-qt)
  if(EXISTS /var/lib/dpkg/status)
    list(APPEND depends /var/lib/dpkg/status)
  endif()
  add_custom_command(OUTPUT ${notices}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/third-party-notices windows ${notices} ${caches}
    DEPENDS ${depends}
    VERBATIM)

  set(${ARG_COPY} COMMAND ${CMAKE_COMMAND} -E copy ${dir}/LICENSE.txt ${notices} ${stage} PARENT_SCOPE)
  set(${ARG_CHECK}
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/third_party_notices_test.sh windows
              ${stage} ${CMAKE_OBJDUMP}
      PARENT_SCOPE)
  set(${ARG_DEPENDS} ${notices} ${dir}/LICENSE.txt PARENT_SCOPE)
endfunction()
