var a = [1, 2, "three", {x: 4}];
a[10] = a.length;
function f(n) { return n < 2 ? n : f(n - 1) + f(n - 2); }
var s = "";
for (var i = 0; i < a.length; i++) s += String(a[i]) + ",";
var o = new Object(); o.self = o; o.sum = f(12);
trace(s + Math.max(1, 2) + o.sum);
