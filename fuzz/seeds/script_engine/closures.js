function counter() { var c = 0; return function() { c++; return c; }; }
var k = counter(); k(); k();
var t = "abc".toUpperCase().split("");
t.sort(); t.reverse();
while (t.length > 0) { t.pop(); }
try { undefinedFunction(); } catch (e) { trace(e); }
