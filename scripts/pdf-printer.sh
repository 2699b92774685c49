# A PDF printer for the printing tests: a CUPS scheduler of the tests' own (its files, socket and
# queue in one folder; the system's CUPS, if any, is not touched) with one queue, "TyvoPDF", on
# the cups-pdf backend. Wine prints through CUPS, so a program printing on TyvoPDF under Wine
# makes a PDF file in ~/PDF of the user running the tests.
#
# Sourced by scripts/test.sh, so the scheduler is its child (stopped and waited for at the end):
#   start_pdf_printer DIR   starts the scheduler in DIR (made if missing), adds the queue, and
#                           exports CUPS_SERVER, TYVO_PDF_PRINTER and TYVO_PDF_DIR for the tests
#   stop_pdf_printer DIR    stops it and removes DIR
# The cups-pdf backend runs only under a scheduler started as root.

start_pdf_printer() {
    local dir=$1 tool socket home
    local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    for tool in cupsd lpadmin lpstat pdftoppm; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; return 1; }
    done
    if [ ! -x /usr/lib/cups/backend/cups-pdf ] || [ ! -f "$ppd" ]; then
        echo "cups-pdf is missing: run scripts/install-deps.sh" >&2
        return 1
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "the PDF printer needs root (the cups-pdf backend)" >&2
        return 1
    fi

    mkdir -p "$dir"/root "$dir"/spool/tmp "$dir"/cache "$dir"/state "$dir"/log
    dir=$(cd "$dir" && pwd)
    # The filters run as the scheduler's unprivileged user and read the jobs in the spool folder.
    chmod 755 "$dir"
    socket="$dir/cups.sock"
    cat >"$dir/root/cups-files.conf" <<CONF
SystemGroup root lpadmin
ServerRoot $dir/root
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
CONF
    cat >"$dir/root/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

    cupsd -f -c "$dir/root/cupsd.conf" -s "$dir/root/cups-files.conf" \
        >"$dir/log/cupsd.out" 2>&1 </dev/null &
    echo $! >"$dir/cupsd.pid"
    export CUPS_SERVER="$socket"
    for _ in $(seq 200); do
        lpstat -r >/dev/null 2>&1 && break
        sleep 0.1
    done
    if ! lpstat -r >/dev/null 2>&1; then
        echo "the CUPS scheduler of the tests did not start:" >&2
        cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null
        return 1
    fi
    lpadmin -p TyvoPDF -v cups-pdf:/ -P "$ppd" -E 2>/dev/null || return 1
    lpadmin -d TyvoPDF || return 1

    home=$(getent passwd "$(id -un)" | cut -d: -f6)
    mkdir -p "$home/PDF"
    export TYVO_PDF_PRINTER=TyvoPDF
    export TYVO_PDF_DIR="$home/PDF"
}

stop_pdf_printer() {
    local dir=$1 pid
    if [ -f "$dir/cupsd.pid" ]; then
        pid=$(cat "$dir/cupsd.pid")
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    fi
    rm -rf "$dir"
    unset CUPS_SERVER TYVO_PDF_PRINTER TYVO_PDF_DIR
}
