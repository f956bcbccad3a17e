// Generated ActionScript 2 for the script benchmarks: blocks of 20 lines of
// typical timeline and function code, so that the front end and the compiler
// are measured on the same text.
#pragma once

#include <string>

namespace bench_script {

// A block of 20 lines of typical timeline and function code.
inline std::string Block(int i) {
  const std::string n = std::to_string(i);
  return "function move" + n + "(clip:MovieClip, dx:Number, dy:Number):Void {\n"
         "    var speed:Number = Math.sqrt(dx * dx + dy * dy) / 2; // step\n"
         "    for (var k:Number = 0; k < 10; k++) {\n"
         "        clip._x += dx * k; clip._y -= dy;\n"
         "        if (clip.hitTest(_root.wall" + n + ") && k > 2) {\n"
         "            trace(\"hit \" + clip._name + \" at \" + k);\n"
         "            break;\n"
         "        } else if (k == 5) { clip.gotoAndStop(\"frame" + n + "\"); }\n"
         "    }\n"
         "    switch (speed) {\n"
         "        case 1: clip.play(); break;\n"
         "        default: clip.stop();\n"
         "    }\n"
         "}\n"
         "var items" + n + ":Array = [1, 2, {name: \"x\", size: 3}];\n"
         "var total" + n + " = items" + n + ".length * 2 + (score ? score : 0);\n"
         "while (total" + n + " > 0) { total" + n + "--; }\n"
         "this.onEnterFrame = function () { move" + n + "(this, 1, 2); };\n"
         "/* counter */ counter = counter + 1;\n"
         "if (!done) { done = true; }\n";
}

inline std::string Script(int lines) {
  std::string s;
  for (int i = 0; i * 20 < lines; ++i) s += Block(i);
  return s;
}

}  // namespace bench_script
