# Cut a form batch into one file per form, the way formsplit does, for the
# benchmark's awk peers (run with mawk and gawk, LC_ALL=C).
#
#   awk -v out=DIR/all -f split.awk DIR/all.xml
#
# writes DIR/all0001.Xml, DIR/all0002.Xml, ... each holding the header lines
# (the lines before <pelk>), the form's lines and a final </nyomtatvanyok>
# line, and the list file DIR/all.Txt naming them (DIR/allNNNN.Xml) one per
# line. Input lines
# end with CR LF; awk keeps the CR as part of $0, so lines are written back
# as they came, and the lines this script adds get CR LF too.

BEGIN {
    if (out == "") { print "split.awk: set -v out=PREFIX" > "/dev/stderr"; exit 2 }
    list = out ".Txt"
    n = 0
    inhead = 1
    inform = 0
    head = ""
}

inhead {
    if ($0 ~ /^[ \t]*<(pelk|nyomtatvany)>/) inhead = 0
    else { head = head $0 "\n"; next }
}

!inform && /^[ \t]*<nyomtatvany>/ {
    n++
    name = sprintf("%s%04d.Xml", out, n)
    printf "%s", head > name
    inform = 1
}

inform {
    print > name
    if ($0 ~ /<\/nyomtatvany>/) {
        print "</nyomtatvanyok>\r" > name
        close(name)
        print name "\r" > list
        inform = 0
    }
}

END {
    if (inform) { print "split.awk: unterminated form " n > "/dev/stderr"; exit 1 }
    close(list)
}
