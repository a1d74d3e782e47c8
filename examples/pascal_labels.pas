program labels;
label 10, 20;
var a, b, c, x, y, z: integer;
begin
  x := a + b;
  y := a + b;
  if x > c then goto 20;
10: z := a * c;
  c := a * c;
  goto 10;
20: writeln(x, y, z);
  z := a + b;
end.
