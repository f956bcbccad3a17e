function f(a, b) { return a + b; }
var o = {p: f(1, 2)};
for (var k in o) trace(k);
switch (o.p) { case 3: trace("three"); break; default: trace("?"); }
