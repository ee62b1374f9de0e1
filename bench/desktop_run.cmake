# The desktop program's run over many small files (bench/desktop_run_bench.sh): the
# real window with the scripted dialogs of the window tests.
add_executable(desktop_run ${CMAKE_CURRENT_LIST_DIR}/desktop_run.cpp)
target_include_directories(desktop_run PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(desktop_run PRIVATE tessaline_ui)
set_target_properties(desktop_run PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
