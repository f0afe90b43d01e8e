#!/bin/sh
# Runs a command in a network of its own where the name resolver never
# answers and a web server on 127.0.0.1:8080 accepts and never answers.
# Started under "unshare -rnm": root of a new user, network and mount
# namespace, so the private resolv.conf is seen by this command only.
#   silent_network.sh WORKFOLDER COMMAND [ARGUMENT...]
set -eu
work="$1"
shift
ip link set lo up
printf 'nameserver 127.0.0.1\n' > "$work/resolv.conf"
mount --bind "$work/resolv.conf" /etc/resolv.conf
/usr/bin/python3 -c '
import os, socket, time
parent = os.getppid()
resolver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
resolver.bind(("127.0.0.1", 53))
server = socket.socket()
server.bind(("127.0.0.1", 8080))
server.listen(16)
print("ready", flush=True)
# Gone with the command it serves.
while os.getppid() == parent:
    time.sleep(0.1)' > "$work/silent.ready" &
while ! grep -q ready "$work/silent.ready" 2>/dev/null; do sleep 0.02; done
exec "$@"
