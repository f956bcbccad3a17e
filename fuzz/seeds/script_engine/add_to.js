var s = "a";
s += 1;
var n = 2;
n += 3;
trace(s + n);
