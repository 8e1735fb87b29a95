#!/bin/sh
# A prober standing in for ping that answers only once the scenario has written "go" into the data directory (its
# working directory), with the replies of a link whose round trips are 2, 3, 4 and 5 ms. It gives up after a minute.
n=0
while [ ! -e go ] && [ $n -lt 1200 ]; do
    sleep 0.05
    n=$((n + 1))
done
printf '\r\nPinging %s with 32 bytes of data:\r\n\r\n' "$1"
for t in 2 3 4 5; do
    printf 'Reply from %s: bytes=32 time=%sms TTL=64\r\n' "$1" "$t"
done
printf '\r\nPing statistics for %s:\r\n' "$1"
