# The whole suite idle: main window hidden to the tray, the simulated mouse connected.
if(TARGET vizor_app AND TARGET vizor_sim)
  add_executable(bench_devices_gui ${CMAKE_CURRENT_LIST_DIR}/bench_devices_gui.cpp)
  target_link_libraries(bench_devices_gui PRIVATE vizor_app vizor_sim benchmark::benchmark)
endif()
