# Download readers: survey records of the three layouts, datum grids, Carter's
# tables and the hydrographic header file.
korvan_fuzz_target(fuzz_records korvan_download)
korvan_fuzz_target(fuzz_datum_grids korvan_download)
korvan_fuzz_target(fuzz_carter korvan_download)
korvan_fuzz_target(fuzz_hyd_headers korvan_download)
target_sources(korvan-fuzz-seeds PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/seeds_download.cpp)
target_link_libraries(korvan-fuzz-seeds PRIVATE korvan_download)
