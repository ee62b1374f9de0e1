# The Windows build's programs find their Qt DLLs, the windows platform plugin and
# the style beside themselves, as an unpacked package holds them; the compiler's
# runtime DLLs come along, since Qt's DLLs need them. tessaline_windows_runtime(TARGET)
# copies what TARGET needs into its folder after each build (QT names more modules
# than Core, Gui and Widgets).

# The compiler's runtime: where the compiler itself finds it.
set(TESSALINE_WINDOWS_COMPILER_DLLS)
foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    # libwinpthread lives with the target's libraries, not the compiler's.
    find_file(found_${name} ${name} PATHS /usr/x86_64-w64-mingw32/lib NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
    set(found "${found_${name}}")
  endif()
  if(NOT EXISTS "${found}")
    message(FATAL_ERROR "${name} of the mingw-w64 compiler not found")
  endif()
  list(APPEND TESSALINE_WINDOWS_COMPILER_DLLS ${found})
endforeach()

function(tessaline_windows_runtime target)
  cmake_parse_arguments(ARG "" "" "QT" ${ARGN})
  set(modules Core Gui Widgets ${ARG_QT})
  set(dir $<TARGET_FILE_DIR:${target}>)
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/platforms ${dir}/styles)
  foreach(module IN LISTS modules)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::${module}> ${dir})
  endforeach()
  list(APPEND commands
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> ${dir}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> ${dir}/styles
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TESSALINE_WINDOWS_COMPILER_DLLS} ${dir})
  add_custom_command(TARGET ${target} POST_BUILD ${commands} VERBATIM)
endfunction()
