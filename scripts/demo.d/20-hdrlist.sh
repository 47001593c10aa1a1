# Lists the headers of the demo search's surveys and writes its header file.
# Runs after the search step that writes the Search Results file.
if [ -f "${work}${key}.mgn" ]; then
  tool kx_hdrlist "$key" "$inventory" "$work" BOTH
  ls -l "${work}${key}/"
else
  skip "no Search Results file $(rel "${work}${key}.mgn") (the search step writes it)"
fi
