# The desktop programs' settings file through its line-preserving store
# (built when the desktop core library is part of the build).
if(TARGET korvan_gui_core)
  korvan_fuzz_target(fuzz_ini korvan_gui_core)
  target_sources(korvan-fuzz-seeds PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/seeds_gui.cpp)
endif()
