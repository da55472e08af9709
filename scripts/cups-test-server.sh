#!/usr/bin/env bash
# A private CUPS scheduler for the print tests, with one CUPS-PDF queue "QuorPDF" as its default
# destination. Everything lives in DIR: configuration, spool, logs, the scheduler's domain
# socket DIR/cups.sock and the queue's PDF output in DIR/pdf. The system's cupsd and /etc/cups
# are never touched: the scheduler listens only on its own socket, and it runs in a private
# mount namespace in which DIR/etc stands in for /etc/cups, because the CUPS-PDF backend reads
# its settings from /etc/cups whatever the scheduler is told.
#
#   cups-test-server.sh start DIR [OWNER_PID]   prints the socket path; with OWNER_PID the
#                                               scheduler is stopped when that process ends
#   cups-test-server.sh stop DIR
#
# Exit status 77 means the scheduler cannot run here at all; the reason is on stdout.
set -euo pipefail

readonly queue=QuorPDF
readonly ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
readonly backend=/usr/lib/cups/backend/cups-pdf

cannot_run() {
  echo "$*"
  exit 77
}

# A live scheduler of that number; a zombie awaiting its reaper no longer counts.
is_our_cupsd() {
  local pid=$1 stat
  [[ -n "$pid" && -r /proc/$pid/comm && "$(cat "/proc/$pid/comm")" == cupsd ]] || return 1
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ "${stat:0:1}" != Z ]]
}

stop_server() {
  local dir=$1 pid
  pid=$(cat "$dir/cupsd.pid" 2>/dev/null || true)
  if [[ -f "$dir/watch.pid" ]]; then
    local watcher
    watcher=$(cat "$dir/watch.pid")
    kill "$watcher" 2>/dev/null || true
    rm -f "$dir/watch.pid"
  fi
  if is_our_cupsd "$pid"; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      is_our_cupsd "$pid" || break
      sleep 0.1
    done
    if is_our_cupsd "$pid"; then
      kill -KILL "$pid" 2>/dev/null || true
    fi
  fi
  rm -f "$dir/cupsd.pid"
}

# Filters run as user lp and must reach the spool and the queue's PPD below DIR.
check_reachable() {
  local path=$1
  chmod 0755 "$path"
  while [[ "$path" != / ]]; do
    path=$(dirname "$path")
    if [[ -z "$(find "$path" -maxdepth 0 -perm -0001)" ]]; then
      echo "cupsd test server: $path must be searchable by others (the filters run as lp)" >&2
      exit 1
    fi
  done
}

write_config() {
  local dir=$1
  mkdir -p "$dir"/{etc/ppd,etc/ssl,spool/tmp,cache,state,log,pdf,cups-pdf-spool,home,config}

  cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerKeychain $dir/etc/ssl
CreateSelfSignedCerts no
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup root
FileDevice No
Printcap $dir/printcap
EOF

  cat >"$dir/etc/cupsd.conf" <<EOF
LogLevel ${QUOR_CUPS_LOG_LEVEL:-info}
Listen $dir/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultEncryption Never
WebInterface No
ErrorPolicy abort-job
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
EOF

  cat >"$dir/etc/cups-pdf.conf" <<EOF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/cups-pdf-spool
Log $dir/log
LogType 3
Grp root
UserUMask 0022
AnonUMask 0022
EOF
}

start_server() {
  local dir=$1 owner=${2:-}
  [[ $(id -u) -eq 0 ]] || cannot_run "cupsd test server: needs root (the CUPS-PDF backend runs only as root)"
  command -v cupsd >/dev/null || cannot_run "cupsd test server: cupsd is not installed (package cups-daemon)"
  command -v lpadmin >/dev/null || cannot_run "cupsd test server: lpadmin is not installed (package cups-client)"
  [[ -x "$backend" && -r "$ppd" ]] || cannot_run "cupsd test server: the CUPS-PDF driver is not installed (package printer-driver-cups-pdf)"
  unshare --mount --propagation private true 2>/dev/null ||
    cannot_run "cupsd test server: no private mount namespace (unshare -m) for the CUPS-PDF settings"

  stop_server "$dir"
  mkdir -p "$dir"
  check_reachable "$dir"
  write_config "$dir"

  # shellcheck disable=SC2016 # expanded by the inner shell
  setsid unshare --mount --propagation private -- sh -c \
    'mount --bind "$1/etc" /etc/cups && exec cupsd -f -c "$1/etc/cupsd.conf" -s "$1/etc/cups-files.conf"' \
    sh "$dir" </dev/null >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"

  export CUPS_SERVER=$dir/cups.sock
  local ready=0
  for _ in $(seq 1 150); do
    if [[ -S "$CUPS_SERVER" ]] && lpstat -r >/dev/null 2>&1; then
      ready=1
      break
    fi
    if ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  if ((ready == 0)); then
    echo "cupsd test server: the scheduler did not come up" >&2
    cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
    stop_server "$dir"
    exit 1
  fi

  if [[ -n "$owner" ]]; then
    # Stops the scheduler should its owner die without stopping it; in a session of its own, so
    # that a signal to the owner's process group does not take the watch along.
    setsid "$0" watch "$dir" "$owner" </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/watch.pid"
  fi

  lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd" >/dev/null 2>&1 || {
    echo "cupsd test server: the queue $queue could not be set up" >&2
    stop_server "$dir"
    exit 1
  }
  lpadmin -d "$queue"
  echo "$CUPS_SERVER"
}

case "${1:-}" in
start)
  [[ -n "${2:-}" ]] || { echo "usage: $0 start DIR [OWNER_PID]" >&2; exit 2; }
  start_server "$(realpath "$2")" "${3:-}"
  ;;
stop)
  [[ -n "${2:-}" ]] || { echo "usage: $0 stop DIR" >&2; exit 2; }
  stop_server "$(realpath "$2")"
  ;;
watch)
  dir=$(realpath "$2")
  while kill -0 "$3" 2>/dev/null && [[ -f "$dir/cupsd.pid" ]]; do sleep 1; done
  rm -f "$dir/watch.pid"
  stop_server "$dir"
  ;;
*)
  echo "usage: $0 start DIR [OWNER_PID] | stop DIR" >&2
  exit 2
  ;;
esac
