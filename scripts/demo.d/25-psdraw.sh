# Plots the tracks of the demo search, one page per source with the sample
# coastline, and renders page 1 to PNG when ghostscript is installed.
# Runs after the search step that writes the Search Results file.
if [ -f "${work}${key}.mgn" ]; then
  tool kx_psdraw "$key" "$inventory" "$work" "$coast" SOUR sour BATHYMETRY
  ps="${work}${key}/${key}.ps"
  if [ -f "$ps" ]; then
    say "plot: $ps ($(grep -c '^%%Page:' "$ps") pages)"
    if command -v gs >/dev/null 2>&1; then
      png="${work}${key}/${key}.png"
      gs -q -dSAFER -dBATCH -dNOPAUSE -sPAPERSIZE=letter -dFIXEDMEDIA -sDEVICE=png16m -r72 \
        -dFirstPage=1 -dLastPage=1 -sOutputFile="$png" "$ps"
      if [ -s "$png" ]; then say "page 1 as PNG: $png"; else say "ghostscript wrote no PNG"; mark failed; fi
    else
      say "(ghostscript not installed: no PNG rendering)"
    fi
  fi
else
  skip "no Search Results file $(rel "${work}${key}.mgn") (the search step writes it)"
fi
