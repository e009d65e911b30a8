#!/usr/bin/env bash
# Remakes the vCard files of the import tests as mail programs and phones export them: a
# desktop mail program's version 2.1 cards in the Korean ANSI code page (marked
# ks_c_5601-1987, and unmarked), a phone's version 2.1 and 3.0 exports with pictures, and
# version 4.0 cards with tel: addresses. iconv makes the code page 949 bytes.
set -euo pipefail
cd "$(dirname "$0")"

crlf() { sed 's/$/\r/'; }

crlf <<'CARD' | iconv -f UTF-8 -t CP949 > mail_cp949.vcf
BEGIN:VCARD
VERSION:2.1
N;CHARSET=ks_c_5601-1987:박;영희
FN;CHARSET=ks_c_5601-1987:박영희
ORG;CHARSET=ks_c_5601-1987:한빛전자;영업부
TITLE;CHARSET=ks_c_5601-1987:대리
TEL;WORK;VOICE:02-555-1234
TEL;CELL;VOICE:010-2222-3333
ADR;WORK;CHARSET=ks_c_5601-1987:;;세종대로 110;서울;;04524;대한민국
LABEL;WORK;CHARSET=ks_c_5601-1987;ENCODING=QUOTED-PRINTABLE:세종대로 110=0D=0A서울 04524
EMAIL;PREF;INTERNET:park@example.co.kr
REV:20261230T021500Z
END:VCARD
BEGIN:VCARD
VERSION:2.1
N:최;민호
FN:최민호
ORG:한빛전자
TEL;HOME;VOICE:031-777-8888
END:VCARD
CARD

# A phone's picture: base64 lines indented (version 3.0) or not (some 2.1 writers).
picture() { head -c "$1" /dev/urandom | (printf '\xff\xd8\xff\xe0'; cat) | base64 -w 76; }
{
    printf 'BEGIN:VCARD\nVERSION:3.0\nN:Smith;John;;;\nTEL;TYPE=CELL:+82-10-2222-3333\n'
    printf 'PHOTO;ENCODING=b;TYPE=JPEG:'
    picture 3000 | sed '1!s/^/ /'
    printf 'END:VCARD\n'
    printf 'BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=EA=B9=80;=EC=A7=80=EC=88=98;;;\n'
    printf 'TEL;CELL:010-4444-5555\nPHOTO;ENCODING=BASE64;JPEG:'
    picture 2000
    printf '\nEND:VCARD\n'
} | crlf > phone_photos.vcf

crlf <<'CARD' > tel_uri_40.vcf
BEGIN:VCARD
VERSION:4.0
FN:Noel Park
N:Park;Noel;;;
TEL;VALUE=uri;TYPE="work,voice";PREF=1:tel:+1-555-555-5555;ext=5555
TEL;VALUE=uri;TYPE=cell:tel:+82-10-3333-4444
TEL;VALUE=uri;TYPE=home:tel:02-555-7777
EMAIL:noel@example.com
END:VCARD
CARD
