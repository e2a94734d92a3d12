#!/usr/bin/env bash
# Compiles the system locales the desktop tests start the program in, into a
# folder of the build (no root needed, the system's locales stay as they are):
#
#   make_locales.sh FOLDER LOCALE...      e.g. make_locales.sh locales pt_BR ro_RO
#
# Programs find them with LOCPATH=FOLDER LANG=pt_BR.UTF-8. Locales already in
# the folder are kept. The sources come from Debian's locales package.
set -euo pipefail
folder=$1
shift
command -v localedef >/dev/null || { echo "make_locales: localedef is missing (libc-bin)" >&2; exit 1; }
[[ -d /usr/share/i18n/locales ]] || { echo "make_locales: no locale sources (install locales)" >&2; exit 1; }
mkdir -p "$folder"
for locale in "$@"; do
  target=$folder/$locale.UTF-8
  [[ -f $target/LC_CTYPE ]] && continue
  # localedef also fails for mere warnings; the compiled locale is what counts.
  # It is built aside and moved in whole, so that a broken run leaves nothing.
  rm -rf "$target.new"
  localedef --no-archive -i "$locale" -f UTF-8 "$target.new" >"$folder/$locale.log" 2>&1 || true
  [[ -f $target.new/LC_CTYPE ]] || { echo "make_locales: $locale failed:" >&2; cat "$folder/$locale.log" >&2; exit 1; }
  mv "$target.new" "$target"
done
