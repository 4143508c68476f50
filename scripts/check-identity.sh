#!/usr/bin/env bash
# Checks the school's identity file (six lines: README.md) as the installer's
# reader does (src/frame/identite_ecole.cpp), with nothing but bash and the C
# library's iconv, so that scripts/run.sh refuses a wrong file in a second,
# before it installs or builds anything. Usage: check-identity.sh FILE.
# The identity tests run every case through both and ask for the same answer.
set -euo pipefail
export LC_ALL=C.UTF-8
shopt -s extglob

file="$1"
refuse() {
  echo "Identité de l'école ($file) : $1" >&2
  exit 1
}
if [ ! -e "$file" ]; then
  echo "Identité de l'école : le fichier $file est introuvable." >&2
  exit 1
fi
if [ ! -r "$file" ] || [ -d "$file" ]; then
  echo "Identité de l'école : le fichier $file ne peut pas être lu." >&2
  exit 1
fi
iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || refuse "le fichier n'est pas un texte UTF-8."

meanings=("nom de l'école, 1re ligne, en français" "nom de l'école, 2e ligne, en français" "région, en français"
          "nom de l'école, 1re ligne, en arabe" "nom de l'école, 2e ligne, en arabe" "région, en arabe")
# What QChar::isSpace calls white space, which the reader trims.
space=$' \t\n\v\f\r\u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000'
# The compositions of the normal form C that end in the code page: a letter
# and its accent typed apart, as some editors save them, are the letter the
# code page holds.
compose=(
  $'a\u0300' à $'a\u0302' â $'c\u0327' ç $'e\u0300' è $'e\u0301' é $'e\u0302' ê $'e\u0308' ë
  $'i\u0302' î $'i\u0308' ï $'o\u0302' ô $'u\u0300' ù $'u\u0302' û $'u\u0308' ü
  $'\u0627\u0653' $'\u0622' $'\u0627\u0654' $'\u0623' $'\u0648\u0654' $'\u0624'
  $'\u0627\u0655' $'\u0625' $'\u064a\u0654' $'\u0626' $'\u06d5\u0654' $'\u06c0'
)

# A NUL byte is a control character, on its own line, as the reader sees it.
mapfile -t raw < <(tr '\000' '\001' <"$file")
numbers=()
lines=()
for i in "${!raw[@]}"; do
  line="${raw[$i]%$'\r'}"
  [ "$i" -eq 0 ] && line="${line#$'\ufeff'}"
  [[ "$line" == \#* ]] && continue
  numbers+=("$((i + 1))")
  lines+=("$line")
done
while [ "${#lines[@]}" -gt 0 ] && [ -z "${lines[-1]##+([$space])}" ]; do
  unset 'lines[-1]' 'numbers[-1]'
done
if [ "${#lines[@]}" -ne 6 ]; then
  refuse "${#lines[@]} ligne(s) ; six sont attendues : le nom de l'école sur deux lignes et la région, en français, puis les mêmes en arabe."
fi

for k in 0 1 2 3 4 5; do
  line="${lines[$k]##+([$space])}"
  line="${line%%+([$space])}"
  for ((c = 0; c < ${#compose[@]}; c += 2)); do
    line="${line//"${compose[$c]}"/"${compose[$c + 1]}"}"
  done
  where="ligne ${numbers[$k]} (${meanings[$k]})"
  if [ "${#line}" -gt 40 ]; then
    refuse "$where : ${#line} caractères, Velmora.cfg en garde 40 au plus."
  fi
  printf '%s' "$line" | iconv -f UTF-8 -t CP1256 >/dev/null 2>&1 && held=1 || held=0
  for ((c = 0; c < ${#line}; c++)); do
    char="${line:c:1}"
    printf -v code '%d' "'$char"
    if [ "$code" -lt 32 ] || [ "$code" -eq 127 ]; then
      refuse "$where : un caractère de contrôle (une tabulation ?)."
    fi
    if [ "$held" -eq 0 ] && ! printf '%s' "$char" | iconv -f UTF-8 -t CP1256 >/dev/null 2>&1; then
      refuse "$(printf '%s : le caractère « %s » (U+%04X) n'"'"'est pas dans la page de code arabe (Windows-1256) de Velmora.cfg.' "$where" "$char" "$code")"
    fi
  done
done
