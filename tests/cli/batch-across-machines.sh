#!/usr/bin/env bash
# A batch of 40 rows split over three "machines" with GNU parallel, each worker a duet-cli of
# its own with a home of its own, one of them reached through ssh (an sshd for this test only,
# on 127.0.0.1, with throw-away keys): together they must write exactly what one run writes.
#
# usage: batch-across-machines.sh DUET_CLI
set -euo pipefail
cli=$(realpath "$1")
scratch=$(mktemp -d)
listener=""
cleanup() {
    [ -n "$listener" ] && kill "$listener" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
say() { echo "batch-across-machines: $*"; }

command -v parallel >/dev/null || { say "GNU parallel is missing (scripts/install-deps)"; exit 1; }

# Eight small pictures and a manifest of 40 rows over them, in three formats.
python3 - "$scratch" <<'PY'
import struct, sys, zlib
scratch = sys.argv[1]
def png(path, w, h, seed):
    rows = b"".join(b"\0" + bytes((seed * 31 + x * 7 + y * 3) % 256 for x in range(w) for _ in range(3))
                    for y in range(h))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
for i in range(8):
    png(f"{scratch}/p{i}.png", 40 + 4 * i, 30 + 2 * i, i)
modes = ["multiply", "screen", "overlay", "difference", "soft-light"]
with open(f"{scratch}/shoot.csv", "w") as m:
    m.write("command,input1,input2,mode,alpha,output\n")
    for r in range(40):
        ext = [".jpg", ".png", ".tif"][r % 3]
        m.write(f"composite,p{r % 8}.png,p{(r * 3 + 1) % 8}.png,{modes[r % 5]},{0.3 + r % 7 / 10},"
                f"rows/{r:02d}{ext}\n")
PY

DUET_HOME="$scratch/home-single" "$cli" batch "$scratch/shoot.csv" -o "$scratch/single" --quiet

# A worker: one machine's share of the rows, in a home of its own; it notes how it was reached.
cat > "$scratch/take-share.sh" <<SH
#!/usr/bin/env bash
echo "\$1 \${SSH_CONNECTION:+ssh}" >> "$scratch/ways"
DUET_HOME="$scratch/home-\$1" exec "$cli" batch "$scratch/shoot.csv" -o "$scratch/split" --rows "\$1/3" --quiet
SH
chmod +x "$scratch/take-share.sh"

# The sshd: inetd style, one sshd -i per connection behind a listener that owns the port, so
# the port is open before any worker starts and nothing waits on a timer.
remote=""
if [ -x /usr/sbin/sshd ] && command -v ssh >/dev/null; then
    [ "$(id -u)" -eq 0 ] && mkdir -p /run/sshd
    ssh-keygen -q -t ed25519 -N '' -f "$scratch/host_key"
    ssh-keygen -q -t ed25519 -N '' -f "$scratch/user_key"
    cp "$scratch/user_key.pub" "$scratch/authorized_keys"
    chmod 600 "$scratch/authorized_keys"
    cat > "$scratch/sshd_config" <<CONF
HostKey $scratch/host_key
AuthorizedKeysFile $scratch/authorized_keys
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
PidFile none
CONF
    exec 3< <(exec python3 - /usr/sbin/sshd -i -e -f "$scratch/sshd_config" <<'PY'
import socket, subprocess, sys
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(8)
server.settimeout(300)  # stops by itself should the test be killed
print(server.getsockname()[1], flush=True)
while True:
    try:
        conn, _ = server.accept()
    except socket.timeout:
        break
    subprocess.Popen(sys.argv[1:], stdin=conn.fileno(), stdout=conn.fileno(),
                     stderr=subprocess.DEVNULL, close_fds=True)
    conn.close()
PY
)
    listener=$!
    read -r port <&3
    cat > "$scratch/ssh_config" <<CONF
Host duet-worker
    HostName 127.0.0.1
    Port $port
    User $(id -un)
    IdentityFile $scratch/user_key
    IdentitiesOnly yes
    BatchMode yes
    StrictHostKeyChecking no
    UserKnownHostsFile /dev/null
    LogLevel ERROR
CONF
    if why=$(ssh -F "$scratch/ssh_config" duet-worker true 2>&1); then
        remote="1/ssh -F $scratch/ssh_config duet-worker"
    else
        say "skipping the worker over ssh: the test's sshd refused ($why)"
    fi
else
    say "skipping the worker over ssh: no sshd on this machine (openssh-server)"
fi

logins=(-S 1/: -S 1/:)
if [ -n "$remote" ]; then logins+=(-S "$remote"); else logins+=(-S 1/:); fi
parallel --no-notice "${logins[@]}" "$scratch/take-share.sh" {} ::: 0 1 2

[ "$(wc -l < "$scratch/ways")" -eq 3 ] || { say "not every worker ran"; exit 1; }
if [ -n "$remote" ] && ! grep -q ssh "$scratch/ways"; then
    say "no worker was reached through ssh"; exit 1
fi
if ! diff -r "$scratch/single" "$scratch/split"; then
    say "the split run differs from the single run"; exit 1
fi
count=$(find "$scratch/split" -type f | wc -l)
[ "$count" -eq 40 ] || { say "$count files where 40 rows ran"; exit 1; }
say "40 rows over three workers$([ -n "$remote" ] && echo ", one over ssh"): the same files as one run"
