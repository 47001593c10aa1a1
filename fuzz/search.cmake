# Search readers: criteria, both inventory walks, area index, codes, and the
# Search Results file (read by the header lister and the plotter).
korvan_fuzz_target(fuzz_criteria korvan_search)
korvan_fuzz_target(fuzz_inventory24 korvan_search)
korvan_fuzz_target(fuzz_inventory12 korvan_search)
korvan_fuzz_target(fuzz_area_index korvan_search)
korvan_fuzz_target(fuzz_codes korvan_search)
korvan_fuzz_target(fuzz_results korvan_hdrlist korvan_psdraw korvan_search)
target_sources(korvan-fuzz-seeds PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/seeds_search.cpp)
target_link_libraries(korvan-fuzz-seeds PRIVATE korvan_search)
