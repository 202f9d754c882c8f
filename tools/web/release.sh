#!/usr/bin/env bash
# Copies the built site (SITE) into OUT for a static web host, with a brotli (.br) and a
# gzip (.gz) copy beside each file that compresses, for hosts that serve them as they are
# (the headers a host must send are in docs/web.md).
#   release.sh SITE OUT
set -euo pipefail
site=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
cp -a "$site"/. "$out"/
for f in "$out"/*; do
  case "$f" in *.png|*.br|*.gz) continue ;; esac
  brotli -q 11 -f -k -o "$f.br" "$f"
  gzip -9 -n -k -f "$f"
done
