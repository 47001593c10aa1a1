# The front end's first move: a criteria file for the search key and the
# search's own directory WORK/KEY/ in the work area (both written with the
# sample collection).
say "criteria file: $(rel "${work}${key}.cri") ($(wc -l <"${work}${key}.cri") lines)"
say "search directory: $(rel "${work}${key}")/"
cat "${work}${key}.cri"
