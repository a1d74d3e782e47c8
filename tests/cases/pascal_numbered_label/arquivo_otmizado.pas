  x := a + b;
  goto 10;
  y := a + b;
10: z := a + b;
  w :=  z;
