# Lists rows 1 to 2 of the designed grid with korvan-rastercat, which asks
# for the file name and the rows on standard input.
grid="${work}grid/area.g98"
if [ -f "$grid" ]; then
  answering "$(printf '%s\n1\n2' "$grid")" korvan-rastercat
  say "$(grep -m 1 " Row:" "$logs/$step_name.log" | sed "s/^ *//" | cut -c 1-70)"
else
  skip "no designed grid $(rel "$grid") (the grid step writes it)"
fi
