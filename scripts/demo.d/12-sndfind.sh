# Searches the demo hydrographic inventory for the surveys whose polygons meet
# the Gulf of Maine (key HYDFIND) and shows the summary by source.
tool kx_sndfind hydvyx HYDFIND "$inventory" "$work"
[ -f "${work}HYDFIND/HYDFIND.lss" ] && cat "${work}HYDFIND/HYDFIND.lss"
