# Searches the demo aeromagnetic inventory for the flights over the North Sea
# (key MAGFIND) and shows the summary by project.
tool kx_magfind arovyx MAGFIND "$inventory" "$work"
[ -f "${work}MAGFIND/MAGFIND.lss" ] && cat "${work}MAGFIND/MAGFIND.lss"
