# Plots the tracks of the demo search, one page per source with the sample
# coastline, and renders page 1 to PNG when ghostscript is installed.
# Runs after the search step that writes the Search Results file.
if [ -f "${work}${key}.mgn" ]; then
  "$bin/kx_psdraw" "$key" "$inventory" "$work" "$coast" SOUR sour BATHYMETRY | tail -n 3
  ps="${work}${key}/${key}.ps"
  echo "Plot file: $ps ($(grep -c '^%%Page:' "$ps") pages)"
  if command -v gs >/dev/null 2>&1; then
    png="${work}${key}/${key}.png"
    gs -q -dSAFER -dBATCH -dNOPAUSE -sPAPERSIZE=letter -dFIXEDMEDIA -sDEVICE=png16m -r72 \
      -dFirstPage=1 -dLastPage=1 -sOutputFile="$png" "$ps"
    echo "Page 1:    $png"
  else
    echo "(ghostscript not installed: no PNG rendering)"
  fi
else
  echo "kx_psdraw: no Search Results file ${work}${key}.mgn yet (the search step writes it)"
fi
