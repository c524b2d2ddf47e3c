# Shared by the timing scripts: a warm generated database in a scratch folder, and medians.
# Sourced with size, build set; leaves work (the scratch folder, removed on exit) and db.
work=$(mktemp -d "${TMPDIR:-/tmp}/qelbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
db="$work/campaign.sds"
"$build/tools/sdsgen/sdsgen" --out "$db" --size-mb "$size" --seed 1 >/dev/null
mkdir -p "$work/out"
cat "$db" >/dev/null  # warm the cache

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
