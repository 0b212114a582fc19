#!/usr/bin/perl
# SPDX-License-Identifier: Apache-2.0
# Writes CP936toUnicodeTable.TXT: every two-byte code of code page 936 (the
# Windows mapping as Perl's Encode module holds it, user-defined areas
# included) with its Unicode code point and the character's name.
#
# Line format: code (four hex digits), TAB, Unicode code point (four hex
# digits), TAB, comment. Usage: generate-cp936-table.pl > CP936toUnicodeTable.TXT
use strict;
use warnings;
use Encode qw(decode);
use charnames ();

binmode STDOUT;
my $count = 0;
for my $lead (0x81 .. 0xFE) {
    for my $trail (0x40 .. 0xFE) {
        next if $trail == 0x7F;
        my $text = decode('cp936', chr($lead) . chr($trail), Encode::FB_QUIET);
        next unless defined $text && length($text) == 1;
        my $cp = ord($text);
        next if $cp > 0xFFFF;
        my $name = charnames::viacode($cp);
        if (!defined $name) {
            $name = ($cp >= 0xE000 && $cp <= 0xF8FF) ? '<private use>' : '<unnamed>';
        }
        printf "%02X%02X\t%04X\t%s\n", $lead, $trail, $cp, $name;
        $count++;
    }
}
die "expected 23940 two-byte codes, got $count\n" unless $count == 23940;
