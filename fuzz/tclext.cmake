# The Tcl commands' file inputs through the extension's Tcl-free core (built
# when the Tcl development files are there).
if(TARGET korvan_tclcore)
  korvan_fuzz_target(fuzz_tclext korvan_tclcore)
endif()
