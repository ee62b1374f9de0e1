# The Windows build's programs find their Qt DLLs and plugins beside themselves, as an
# unpacked package holds them; the compiler's runtime DLLs come along, since Qt's DLLs
# need them. tessaline_windows_runtime(TARGET) copies what TARGET needs into its folder
# after each build (QT names more modules than Core, Gui and Widgets);
# tessaline_windows_runtime_commands gives the same copies into any folder, for the
# package.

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

# The Qt plugins the window loads, each after the folder Qt looks for it in: the
# windows platform, the native style, and the icon reader that decodes the pointer
# files (HAND-M.CUR, drag.ico).
set(TESSALINE_WINDOWS_QT_PLUGINS
  platforms Qt6::QWindowsIntegrationPlugin
  styles Qt6::QWindowsVistaStylePlugin
  imageformats Qt6::QICOPlugin)

# Sets OUT to the commands that copy the Qt DLLs (Core, Gui, Widgets and the QT
# modules), the plugins and the compiler's runtime into DIR.
function(tessaline_windows_runtime_commands out dir)
  cmake_parse_arguments(ARG "" "" "QT" ${ARGN})
  set(commands)
  set(plugins ${TESSALINE_WINDOWS_QT_PLUGINS})
  while(plugins)
    list(POP_FRONT plugins folder plugin)
    list(APPEND commands
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/${folder}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}> ${dir}/${folder})
  endwhile()
  foreach(module IN ITEMS Core Gui Widgets ${ARG_QT})
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::${module}> ${dir})
  endforeach()
  list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TESSALINE_WINDOWS_COMPILER_DLLS} ${dir})
  set(${out} ${commands} PARENT_SCOPE)
endfunction()

function(tessaline_windows_runtime target)
  cmake_parse_arguments(ARG "" "" "QT" ${ARGN})
  tessaline_windows_runtime_commands(commands $<TARGET_FILE_DIR:${target}> QT ${ARG_QT})
  add_custom_command(TARGET ${target} POST_BUILD ${commands} VERBATIM)
endfunction()
