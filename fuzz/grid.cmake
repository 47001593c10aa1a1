# Grid readers: GRD98 header and rows (translator and lister) and the grid
# database inventory.
korvan_fuzz_target(fuzz_grd98 korvan_grid korvan_grdfile)
korvan_fuzz_target(fuzz_grid_inventory korvan_grid korvan_grdfile)
foreach(t fuzz_grd98 fuzz_grid_inventory korvan-fuzz-seeds)
  target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/tests/grid)
endforeach()
target_sources(korvan-fuzz-seeds PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/seeds_grid.cpp)
target_link_libraries(korvan-fuzz-seeds PRIVATE korvan_grid)
