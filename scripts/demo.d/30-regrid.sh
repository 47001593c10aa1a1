# Designs a custom grid from the sample grid database (four tiles on two
# volumes, one with a radius mask) across the tiles' shared edges: 61 x 61
# cells of 60" from 27N30' 80W30', depths in tenths of metres, written as
# GRD98. Then re-formats it to an ASCII raster and lists its first rows with
# korvan-rastercat.
if [ -n "${gridinv:-}" ] && [ -f "${gridinv}grddb1.inv" ]; then
  gridout="${work}grid"
  mkdir -p "$gridout"
  # Output description: type, lat deg/min, cell, rows, lon deg/min, cell,
  # columns, radius limit, precision, empty value, cell type, water datum.
  desc=(1 27 30 60 61 -80 -30 60 61 5 10 -32768 2 0)
  echo "-- kx_regrid: design area.g98 from grddb1"
  tool kx_regrid littleEndian "" template "$gridout" area.g98 "$gridinv" "$gridcd" "$gridcfg" "${desc[@]}" \
    dfGRD boBIGENDIAN hsGRDQRSC ecKEEP , deALL grddb1
  echo "-- kx_regrid: re-format area.g98 to area.asc"
  tool kx_regrid littleEndian "$gridout" area.g98 "$gridout" area.asc "" "" "" "${desc[@]}" \
    dfARD boBIGENDIAN hsGRDARCINFO ecKEEP , deALL
  echo "First lines of $gridout/area.asc:"
  head -n 7 "$gridout/area.asc" | cut -c 1-80
else
  skip "no grid database in the demo collection"
fi
