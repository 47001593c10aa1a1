# Lists the headers of the demo search's surveys and writes its header file.
# Runs after the search step that writes the Search Results file.
if [ -f "${work}${key}.mgn" ]; then
  "$bin/kx_hdrlist" "$key" "$inventory" "$work" BOTH | tail -n 40
  ls -l "${work}${key}/"
else
  echo "kx_hdrlist: no Search Results file ${work}${key}.mgn yet (the search step writes it)"
fi
