# Application: process start to the main window shown beside a bare Qt program started the same
# way (the floor, built here), the resident memory then, and the wake-ups while in the tray; the
# CPU of the keyboard's music lighting beside the same suite in a static effect.
if(TARGET vizor-udaru AND TARGET vizorctl)
  add_executable(bench_bare_qt_window ${CMAKE_CURRENT_LIST_DIR}/bare_qt_window.cpp)
  target_link_libraries(bench_bare_qt_window PRIVATE Qt6::Widgets)
  add_executable(bench_app ${CMAKE_CURRENT_LIST_DIR}/bench_app.cpp)
  target_link_libraries(bench_app PRIVATE benchmark::benchmark)
  target_compile_definitions(bench_app PRIVATE VIZOR_UDARU_PROGRAM="$<TARGET_FILE:vizor-udaru>"
                                               BARE_QT_PROGRAM="$<TARGET_FILE:bench_bare_qt_window>"
                                               VIZORCTL_PROGRAM="$<TARGET_FILE:vizorctl>")
  add_dependencies(bench_app vizor-udaru bench_bare_qt_window vizorctl)
endif()
