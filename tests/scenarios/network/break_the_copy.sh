#!/bin/sh
# A prober standing in for ping that also removes WAIT1.TXT from the data directory, so that the batch's last line,
# the copy onto the marker, fails. Its replies are those of a link with 1 ms round trips.
rm -f WAIT1.TXT
printf '\r\nPinging %s with 32 bytes of data:\r\n\r\n' "$1"
for t in 1 1 1 1; do
    printf 'Reply from %s: bytes=32 time=%sms TTL=64\r\n' "$1" "$t"
done
