# Sourced by the release scripts: export_last_commit <folder> puts the last
# commit's tree, as a clean checkout has it, into <folder>/ralvesto and
# exports SOURCE_DATE_EPOCH, the commit's time, for the build that follows.
export_last_commit() {
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    mkdir "$1/ralvesto"
    git -C "$root" archive HEAD | tar -x -C "$1/ralvesto"
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
}
