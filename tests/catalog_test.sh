#!/bin/sh
# Every message that the tool's source marks for translation (translate(...))
# has a Portuguese translation in po/pt_BR.po, and the catalog compiles.
# Usage: catalog_test.sh SOURCE_FOLDER
set -eu
cd "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find src -name '*.cc' ! -name '*_test.cc' | sort >"$work/sources"
xgettext --language=C++ --keyword=translate --from-code=UTF-8 --files-from="$work/sources" \
  --output="$work/blocos.pot"
msgcmp po/pt_BR.po "$work/blocos.pot"
msgfmt --check --output-file=/dev/null po/pt_BR.po
echo "every marked message is translated in po/pt_BR.po"
