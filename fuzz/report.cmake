# Coastline file through the coastline extractor.
korvan_fuzz_target(fuzz_coastline korvan_shoreget korvan_coast)
target_sources(korvan-fuzz-seeds PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/seeds_report.cpp)
target_link_libraries(korvan-fuzz-seeds PRIVATE korvan_coast korvan_search)
