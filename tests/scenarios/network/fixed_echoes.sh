#!/bin/sh
# A prober standing in for ping with fixed answers: 127.0.0.2 and 127.0.0.3 lose every echo, 127.0.0.5 loses its
# second, every other address answers in 1, 2, 3 and 4 ms.
printf '\r\nPinging %s with 32 bytes of data:\r\n\r\n' "$1"
case "$1" in
    127.0.0.2 | 127.0.0.3) set -- "$1" x x x x ;;
    127.0.0.5) set -- "$1" 1 x 3 4 ;;
    *) set -- "$1" 1 2 3 4 ;;
esac
a=$1
shift
for t in "$@"; do
    if [ "$t" = x ]; then
        printf 'Request timed out.\r\n'
    else
        printf 'Reply from %s: bytes=32 time=%sms TTL=64\r\n' "$a" "$t"
    fi
done
printf '\r\nPing statistics for %s:\r\n' "$a"
