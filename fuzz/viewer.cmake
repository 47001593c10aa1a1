# The map viewer's readers and plotter (built when the viewer's core library
# is part of the build).
if(TARGET korvan_viewer_core)
  korvan_fuzz_target(fuzz_viewer_plot korvan_viewer_core)
  target_include_directories(fuzz_viewer_plot PRIVATE ${CMAKE_SOURCE_DIR}/gui)
  target_sources(korvan-fuzz-seeds PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/seeds_viewer.cpp)
endif()
