# bash completion for tonwerk: the options, short and long, the channel
# numbers of -c and -d, and the input file by form: MIDI files (.mid, .midi)
# and folders, or any file once -r makes the input an RTTTL text. It needs
# nothing but bash itself.

# Completes the word as a file name: every folder, and the files whose names
# end in one of the suffixes, in either case (any file when none is given).
_tonwerk_files() {
    local word=$1 name suffix
    shift
    while IFS= read -r name; do
        if [[ $# -eq 0 || -d $name ]]; then
            COMPREPLY+=("$name")
            continue
        fi
        for suffix; do
            [[ ${name,,} == *"$suffix" ]] && COMPREPLY+=("$name") && break
        done
    done < <(compgen -f -- "$word")
    compopt -o filenames 2>/dev/null
}

# Completes the value of an option: a file name after -o, a channel after -c
# and -d, nothing for the numbers of the others.
_tonwerk_value() {
    case $1 in
        -[oO] | --output) _tonwerk_files "$2" ;;
        -[cCdD] | --channels | --drop) mapfile -t COMPREPLY < <(compgen -W "$(echo {1..16})" -- "$2") ;;
    esac
}

_tonwerk() {
    # bash splits "--output=path" at '='; join "--name", "=" and the value
    # back into one word, as tonwerk reads it.
    local -a words=()
    local i word last cword=0
    for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do
        word=${COMP_WORDS[i]} last=""
        ((${#words[@]} > 1)) && last=${words[${#words[@]}-1]}
        if [[ ($word == = && $last =~ ^--[a-z]+$) || $last =~ ^--[a-z]+=$ ]]; then
            words[${#words[@]}-1]+=$word
        else
            words+=("$word")
        fi
        ((i == COMP_CWORD)) && cword=$((${#words[@]} - 1))
    done
    local cur=${words[cword]} rtttl="" ended=""
    COMPREPLY=()

    # The words before the cursor as tonwerk reads them: options, each one
    # that takes a value with its value, up to "--" or the first other word.
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --) ended=1; ((i++)); break ;;
            -[rR] | --rtttl) rtttl=1 ;;
            -[tTcCdDkKbBfFeEoO] | --tones | --channels | --drop | --transpose | --speed | --from | --to | --output)
                ((i++))
                ((i == cword)) && { _tonwerk_value "${words[i-1]}" "$cur"; return 0; } ;;
            -*) ;;
            *) break ;;
        esac
    done
    # Past the input file come the tag and the title, which nobody can guess.
    ((i < cword)) && return 0

    if [[ -z $ended && $cur == --*=* ]]; then
        # Where bash split the word at '=', the reply is the value alone.
        _tonwerk_value "${cur%%=*}" "${cur#*=}"
        if [[ ${COMP_WORDS[COMP_CWORD]} == --*=* ]]; then
            COMPREPLY=("${COMPREPLY[@]/#/${cur%%=*}=}")
        fi
        return 0
    fi
    if [[ -z $ended && $cur == -* ]]; then
        local options="-m -w -s -r -v -i -q -x -l -t -c -d -k -b -f -e -o --
            --synth --wave --include --rtttl --verbose --inspect --quiet --melody --large
            --tones= --channels= --drop= --transpose= --speed= --from= --to= --output="
        ((cword == 1)) && options+=" --help --version"
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        [[ ${COMPREPLY[0]-} == *= ]] && compopt -o nospace 2>/dev/null
        return 0
    fi
    if [[ -n $rtttl ]]; then
        _tonwerk_files "$cur"
    else
        _tonwerk_files "$cur" .mid .midi
    fi
}

complete -F _tonwerk tonwerk
