#!/bin/sh
# Starts the installed Vardel in the folder that keeps its Database, Temporary and Help folders:
# ~/Vardel, or the folder named by VARDEL_HOME. Installed as "vardel"; the program itself lives
# beside the other installed parts, in libexec/vardel.
folder="${VARDEL_HOME:-$HOME/Vardel}"
mkdir -p "$folder" && cd "$folder" || exit 1
exec "$(dirname "$(readlink -f "$0")")/../libexec/vardel/vardel" "$@"
