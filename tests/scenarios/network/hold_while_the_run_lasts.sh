#!/bin/sh
# A prober standing in for ping that answers only once "go" is in the data directory (its working directory), and
# gives up as soon as the run's files are gone (the scenario has ended and its directory was removed), so that it
# never outlives the scenario. Its replies are those of a link whose round trips are 2, 3, 4 and 5 ms.
n=0
while [ ! -e go ] && [ -e WAIT1.TXT ] && [ $n -lt 1200 ]; do
    sleep 0.05
    n=$((n + 1))
done
printf '\r\nPinging %s with 32 bytes of data:\r\n\r\n' "$1"
for t in 2 3 4 5; do
    printf 'Reply from %s: bytes=32 time=%sms TTL=64\r\n' "$1" "$t"
done
