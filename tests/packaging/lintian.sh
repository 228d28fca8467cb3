#!/usr/bin/env bash
# Packages the build as script/package does (cpack -G DEB) and checks the package with lintian:
# any error or warning fails. Informational tags (the help documents that the program reads from
# its own folder, say) are shown but pass.
#
# Usage: lintian.sh BUILD_FOLDER
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
package=$(ls "$work"/corvelle_*.deb)
# lintian says it would rather not run as root; that is no finding.
lintian --fail-on error,warning --info "$package" 2> >(grep -v 'root privileges' >&2)
echo "lintian: no errors or warnings in $(basename "$package")"
