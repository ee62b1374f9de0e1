# The folder-scan benchmark's programs (bench/scan_bench.sh runs them).
add_executable(scan_core ${CMAKE_CURRENT_LIST_DIR}/scan_core.cpp)
target_link_libraries(scan_core PRIVATE tessaline_core)

add_executable(scan_window ${CMAKE_CURRENT_LIST_DIR}/scan_window.cpp)
target_include_directories(scan_window PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(scan_window PRIVATE tessaline_ui)
