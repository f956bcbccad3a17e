stop();
gotoAndPlay(2);
var x = 1;
if (x > 0) { _root.mc._x = x * 2; } else { tellTarget("/mc") { play(); } }
for (var i = 0; i < 3; i++) { trace(i); }
