# SPDX-License-Identifier: Apache-2.0
# bash completion for brellin: subcommands, options, encoding and format
# names, files.
_brellin() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion || return
  else
    cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
  fi
  local encodings="auto Unicode TMW TM Fz Hg ACIP Wylie LTibetan OldSambhota NewSambhota THDLWylie LCWylie TCRCBodYig Bzd Ty NS Jamyang ewts ala-lc"
  local formats="txt rtf UnicodeTXT webpage utf8 docx odt doc html utf16 text"
  local command="" i
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in convert|inspect|encodings|formats) command=${words[i]}; break;; esac
  done
  case $prev in
    -f|--from) COMPREPLY=($(compgen -W "$encodings" -- "$cur")); return;;
    -t|--to) COMPREPLY=($(compgen -W "${encodings#auto }" -- "$cur")); return;;
    --format) COMPREPLY=($(compgen -W "$formats" -- "$cur")); return;;
    --edition) COMPREPLY=($(compgen -W "en zh bo" -- "$cur")); return;;
    --output-dir|--tables) COMPREPLY=($(compgen -d -- "$cur")); return;;
    -j|--jobs|--unicode-font) return;;
    -o|--output|--stylesheet) COMPREPLY=($(compgen -f -- "$cur")); return;;
  esac
  if [ -z "$command" ]; then
    COMPREPLY=($(compgen -W "convert inspect encodings formats --help --version -V" -- "$cur"))
    return
  fi
  if [ "$command" = convert ] && [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "-f --from -t --to --format -o --output --output-dir -r --recursive -j --jobs
      --stylesheet --tables --edition --unicode-font -v --verbose --keep-tsheg-blanks --help" -- "$cur"))
    return
  fi
  if [ "$command" = inspect ] && [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--json --help" -- "$cur"))
    return
  fi
  case $command in convert|inspect) COMPREPLY=($(compgen -f -- "$cur"));; esac
}
complete -o filenames -F _brellin brellin
