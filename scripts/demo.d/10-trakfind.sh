# Searches the demo trackline inventory (sources, data type, years and a
# polygon answered through the area index) and shows the summary.
tool kx_trakfind trkvyx "$key" "$inventory" "$work"
echo "Search Results: ${work}${key}.mgn"
echo "Listing:        ${work}${key}/${key}.lsl"
echo "Summary:        ${work}${key}/${key}.lss"
[ -f "${work}${key}/${key}.lss" ] && cat "${work}${key}/${key}.lss"
