#!/usr/bin/env bash
# Starts the program the run command builds once, as a new user meets it: an empty program
# folder, a virtual X server, the first start's questions answered by typed keys (the database
# path proposed, the company name, the administrator and the password twice). The database is
# created, the main window opens, and a stop signal (the desktop session ending) closes the
# program, which must end cleanly with nothing in ERRO.LOG.
#   scripts/primeira_partida.sh <executable> [folder for the screen capture and the logs]
set -euo pipefail

programa=$(realpath "$1")
saida=${2:-}
limite=${PRIMEIRA_PARTIDA_LIMITE:-180} # seconds each step may take (a busy two-core machine)

pasta=$(mktemp -d)
# The virtual X server keeps its screen in a file here (-fbdir), which scripts/xwd_png.py turns
# into a picture: nothing beyond the server and Python is needed to keep the screen.
pasta_tela=$(mktemp -d)
conversor="$(dirname "$(realpath "$0")")/xwd_png.py"
tela=""
pid_x=""
pid=""
encerra() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
    [ -n "$pid_x" ] && kill "$pid_x" 2>/dev/null || true
    if [ -n "$saida" ]; then
        mkdir -p "$saida"
        cp -f "$pasta"/*.LOG "$pasta"/PRAVENTO.INI "$saida"/ 2>/dev/null || true
    fi
    rm -rf "$pasta" "$pasta_tela"
}
trap encerra EXIT
# Saves the screen of the virtual X server as the PNG picture named.
captura() {
    [ -n "$saida" ] && [ -s "$pasta_tela/Xvfb_screen0" ] || return 1
    mkdir -p "$saida"
    python3 "$conversor" "$pasta_tela/Xvfb_screen0" "$saida/$1" 2>/dev/null
}
falha() {
    echo "first start: $*" >&2
    if captura primeira_partida_falha.png; then
        echo "first start: screen saved in $saida/primeira_partida_falha.png" >&2
    fi
    exit 1
}

# A display number nobody holds.
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        tela=":$n"
        break
    fi
done
[ -n "$tela" ] || falha "no free display"
Xvfb "$tela" -screen 0 1366x768x24 -fbdir "$pasta_tela" -nolisten tcp >/dev/null 2>&1 &
pid_x=$!
export DISPLAY=$tela
for _ in $(seq 1 100); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool getmouselocation >/dev/null 2>&1 || falha "the virtual X server did not start"

# The program runs in the empty folder alone; no portal is reached at a first start.
PRAVENTUM_HOME="$pasta" QT_QPA_PLATFORM=xcb "$programa" >"$pasta/saida.txt" 2>&1 &
pid=$!

# The id of a shown window whose title is exactly the one given and that is not among the ids
# already answered; waits up to the limit.
respondidas=" "
espera_janela() {
    local titulo=$1 inicio=$SECONDS id
    while [ $((SECONDS - inicio)) -lt "$limite" ]; do
        kill -0 "$pid" 2>/dev/null || falha "the program ended while waiting for \"$titulo\"" \
            "($(tail -n 5 "$pasta/saida.txt" 2>/dev/null | tr '\n' ' '))"
        for id in $(xdotool search --onlyvisible --name "^${titulo}\$" 2>/dev/null); do
            case "$respondidas" in *" $id "*) continue ;; esac
            echo "$id"
            return 0
        done
        sleep 0.3
    done
    falha "no window \"$titulo\" after $limite s"
}
# Types the answer into the dialog, as a person does (keys go to the window that has the focus),
# and confirms it with Enter. A window found while it was still being replaced is looked for
# again.
responde() {
    local titulo=$1 texto=$2 id tentativa
    for tentativa in 1 2 3 4 5; do
        id=$(espera_janela "$titulo")
        respondidas="$respondidas$id "
        xdotool windowfocus "$id" 2>/dev/null || continue
        sleep 0.5
        xdotool getwindowname "$id" >/dev/null 2>&1 || continue
        [ -n "$texto" ] && xdotool type --delay 40 "$texto"
        xdotool key Return
        return 0
    done
    falha "could not type into \"$titulo\""
}

responde "Caminho do Banco de Dados" ""        # the proposed PRAVENTO.FDB of the program folder
responde "Praventum" "EMPRESA DE TESTE LTDA"    # "Por favor informe sua Razão Social:"
responde "Praventum" "admin"                    # the administrator
senha="Primeira$RANDOM$RANDOM"
responde "Praventum" "$senha"                   # the password
responde "Praventum" "$senha"                   # typed again
espera_janela " Praventum - Sistema de Integração SISCOSERV" >/dev/null
if [ -n "$saida" ]; then
    sleep 1
    captura primeira_partida.png || true
fi

# The end of the desktop session: the program closes its forms and the database and ends.
kill -TERM "$pid"
inicio=$SECONDS
while kill -0 "$pid" 2>/dev/null; do
    [ $((SECONDS - inicio)) -lt 60 ] || falha "the program did not end within 60 s of the stop signal"
    sleep 0.2
done
estado=0
wait "$pid" || estado=$?
pid=""
[ "$estado" -eq 0 ] || falha "the program ended with status $estado" \
    "($(tail -n 5 "$pasta/saida.txt" | tr '\n' ' '))"

[ -s "$pasta/PRAVENTO.FDB" ] || falha "no database was created in the program folder"
grep -q '^Database=PRAVENTO.FDB' "$pasta/PRAVENTO.INI" ||
    falha "PRAVENTO.INI does not name the database"
if [ -s "$pasta/ERRO.LOG" ]; then
    cat "$pasta/ERRO.LOG" >&2
    falha "ERRO.LOG is not empty"
fi
echo "first start: database created, main window reached, ended cleanly ($(du -h "$pasta/PRAVENTO.FDB" | cut -f1) database)"
