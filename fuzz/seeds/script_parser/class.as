
class A extends B { var x:Number = 1; function A() { super(); } }
import a.b.C;
#include "x.as"
