#!/bin/sh
# A prober standing in for ping that answers after a second, with the replies of a link whose round trips are 1 ms.
sleep 1
printf '\r\nPinging %s with 32 bytes of data:\r\n\r\n' "$1"
for t in 1 1 1 1; do
    printf 'Reply from %s: bytes=32 time=%sms TTL=64\r\n' "$1" "$t"
done
