// p_m2, first part: the trees of pieces of the Scorpion pillard, the Porteur de mines, the
// Plongeur and the Mine, cut from the outlines of their paintings (faced left), with the named
// anchors the brains fire from (eyeA, eyeB, mz) following the posed pieces.
//
// Publishes: KZ.P1_ART.p1_scorpion / p1_porteur / p1_plongeur / p1_mine { P, aspect }.
// Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const ART = (KZ.P1_ART = KZ.P1_ART || {});
  const C = KZ.p1rim.PAL;
  const leg = (d) => [
    { d, stroke: C.ink, lw: 9 },
    { d, stroke: C.maroon, lw: 4.5 },
  ];

  const sParts = {
    tail: {
      box: [168, 14, 234, 100],
      at: [180, 90],
      parent: 'body',
      cels: [
        {
          d: 'M180 96 Q214 92 224 66 Q232 40 212 22 Q196 10 176 18 L182 32 Q198 28 206 40 Q212 56 204 70 Q194 82 172 84Z',
          c: C.chitin,
          s: 7,
          r: 2.5,
        },
      ],
    },
    sting: {
      box: [154, 2, 190, 34],
      at: [180, 24],
      parent: 'tail',
      cels: [{ d: 'M170 8 Q186 4 186 20 Q182 30 172 26 L158 30 Q164 20 170 8Z', c: C.bone, s: 4, r: 2 }],
    },
    armA: {
      box: [52, 60, 88, 92],
      at: [82, 80],
      parent: 'body',
      cels: [{ d: 'M84 78 Q70 66 58 64 L54 74 Q66 76 76 88Z', c: C.chitin, s: 3, r: 1.5 }],
    },
    clawA: {
      box: [8, 46, 70, 88],
      at: [58, 68],
      parent: 'armA',
      cels: [
        {
          d: 'M62 60 Q40 46 18 52 Q8 56 14 62 Q30 60 40 66 Q26 70 16 78 Q14 86 24 84 Q44 80 62 76 Q70 68 62 60Z',
          c: C.rust,
          s: 6,
          r: 2.5,
        },
      ],
    },
    armB: {
      box: [60, 94, 90, 114],
      at: [86, 100],
      parent: 'body',
      cels: [{ d: 'M86 96 Q72 100 62 104 L64 112 Q76 108 88 106Z', c: C.chitin, s: 3, r: 1.5 }],
    },
    clawB: {
      box: [14, 90, 74, 134],
      at: [64, 108],
      parent: 'armB',
      cels: [
        {
          d: 'M66 100 Q44 92 22 100 Q12 104 18 110 Q34 106 44 112 Q30 116 22 124 Q20 132 30 130 Q50 124 66 116 Q74 108 66 100Z',
          c: C.rust,
          s: 6,
          r: 2.5,
        },
      ],
    },
    body: {
      box: [64, 62, 196, 118],
      at: [130, 92],
      cels: [
        {
          d: 'M68 92 Q70 70 100 68 Q150 64 186 80 Q196 92 186 104 Q150 116 100 114 Q70 112 68 92Z',
          c: C.orange,
          s: 12,
          r: 3.5,
        },
      ],
      marks: [
        { d: 'M116 70 Q112 92 118 112 M140 68 Q136 92 142 114 M164 72 Q160 92 166 110', stroke: C.maroon, lw: 3 },
      ],
      eyes: [[86, 82, 1, 'mean']],
    },
  };
  const HIPS = [
    [110, 104, 'M110 104 L96 132 L86 140'],
    [132, 106, 'M132 106 L124 134 L116 142'],
    [154, 104, 'M154 104 L152 132 L146 142'],
    [174, 100, 'M174 100 L180 128 L176 140'],
  ];
  HIPS.forEach(([x, y, d], i) => {
    sParts['leg' + i] = { box: [x - 32, y - 8, x + 14, y + 46], at: [x, y], parent: 'body', ink: 0, marks: leg(d) };
  });
  ART.p1_scorpion = {
    aspect: 150 / 250,
    HIPS,
    P: {
      vb: [250, 150],
      order: ['leg3', 'leg2', 'leg1', 'leg0', 'tail', 'sting', 'armA', 'clawA', 'armB', 'clawB', 'body'],
      parts: sParts,
      anchors: { eyeA: ['body', 86, 82], eyeB: ['body', 76, 86], mz: ['sting', 176, 18] },
    },
  };

  ART.p1_porteur = {
    aspect: 170 / 270,
    P: {
      vb: [270, 170],
      order: ['wingB', 'wingA', 'pod0', 'pod1', 'pod2', 'body', 'head'],
      parts: {
        wingA: {
          box: [118, -8, 214, 56],
          at: [136, 50],
          parent: 'body',
          marks: [
            { d: 'M120 40 Q140 -6 200 4 Q214 8 204 18 Q170 30 140 52Z', fill: C.wingGlass, alpha: 0.6 },
            { d: 'M120 40 Q140 -6 200 4 Q214 8 204 18 Q170 30 140 52Z', stroke: C.ink, lw: 2.4 },
          ],
        },
        wingB: {
          box: [148, 10, 254, 60],
          at: [156, 52],
          parent: 'body',
          marks: [
            { d: 'M150 44 Q190 10 246 24 Q256 30 244 36 Q200 42 160 56Z', fill: C.wingGlass, alpha: 0.55 },
            { d: 'M150 44 Q190 10 246 24 Q256 30 244 36 Q200 42 160 56Z', stroke: C.ink, lw: 2.4 },
          ],
        },
        pod0: {
          box: [88, 102, 124, 158],
          at: [106, 106],
          parent: 'body',
          cels: [
            { d: 'M90 120 Q90 104 106 104 Q122 104 122 120 Q122 150 106 156 Q90 150 90 120Z', c: C.sand, s: 5, r: 2 },
          ],
        },
        pod1: {
          box: [128, 106, 164, 162],
          at: [146, 110],
          parent: 'body',
          cels: [
            {
              d: 'M130 124 Q130 108 146 108 Q162 108 162 124 Q162 154 146 160 Q130 154 130 124Z',
              c: C.sand,
              s: 5,
              r: 2,
            },
          ],
        },
        pod2: {
          box: [168, 102, 204, 158],
          at: [186, 106],
          parent: 'body',
          cels: [
            {
              d: 'M170 120 Q170 104 186 104 Q202 104 202 120 Q202 150 186 156 Q170 150 170 120Z',
              c: C.sand,
              s: 5,
              r: 2,
            },
          ],
        },
        body: {
          box: [58, 32, 256, 134],
          at: [150, 84],
          cels: [
            {
              d: 'M60 84 Q70 36 150 34 Q234 36 252 84 Q256 118 220 126 Q150 136 90 126 Q58 118 60 84Z',
              c: C.carapace,
              s: 15,
              r: 4,
            },
            { d: 'M100 44 Q150 30 214 48 L206 70 Q150 58 104 66Z', c: C.rust, s: 5, r: 2 },
          ],
          marks: [
            {
              d: 'M130 76 Q128 100 134 124 M170 74 Q168 100 174 126 M210 78 Q208 100 214 120',
              stroke: C.maroon,
              lw: 3,
            },
            { d: 'M200 112 l10 -6 M214 104 l10 -6 M228 94 l8 -6 M186 118 l10 -6', stroke: C.ink, lw: 2.2, alpha: 0.7 },
            { d: 'M92 50 Q140 38 196 44', stroke: '#c46a4a', lw: 3 },
          ],
        },
        head: {
          box: [-4, 58, 84, 122],
          at: [72, 90],
          parent: 'body',
          cels: [
            { d: 'M14 92 Q16 62 48 60 Q80 62 82 92 Q80 118 48 120 Q16 118 14 92Z', c: C.orange, s: 9, r: 3 },
            { d: 'M8 100 L-2 112 Q-4 116 2 116 L26 108Z', c: C.bone, s: 2 },
          ],
          eyes: [
            [34, 84, 1.2, 'bug'],
            [58, 80, 0.8, 'bug'],
          ],
        },
      },
      anchors: { eyeA: ['head', 34, 84], eyeB: ['head', 58, 80], mz: ['pod1', 146, 150] },
    },
  };

  ART.p1_plongeur = {
    aspect: 160 / 240,
    P: {
      vb: [240, 160],
      order: ['farWing', 'tail', 'talons', 'body', 'nearWing', 'head'],
      parts: {
        farWing: {
          box: [118, 6, 222, 86],
          at: [126, 74],
          parent: 'body',
          cels: [
            {
              d: 'M120 70 Q150 20 214 8 Q222 8 218 16 Q206 26 212 32 Q196 34 196 44 Q180 44 176 56 Q150 64 130 84Z',
              c: C.maroon,
              s: 6,
            },
          ],
        },
        tail: {
          box: [168, 88, 236, 112],
          at: [174, 98],
          parent: 'body',
          cels: [{ d: 'M170 92 Q206 90 232 104 Q236 108 230 110 Q204 108 176 106Z', c: C.chitin, s: 4 }],
        },
        talons: {
          box: [104, 112, 132, 150],
          at: [124, 116],
          parent: 'body',
          cels: [{ d: 'M120 114 L116 140 L106 148 L124 146 L130 116Z', c: C.bone, s: 3 }],
        },
        body: {
          box: [48, 62, 188, 120],
          at: [118, 92],
          cels: [
            { d: 'M50 86 Q70 64 120 68 Q170 74 184 96 Q176 116 130 118 Q80 118 50 96Z', c: C.rust, s: 11, r: 3.5 },
          ],
          marks: [
            { d: 'M140 108 l8 -6 M152 104 l8 -6 M164 100 l7 -5', stroke: C.ink, lw: 2, alpha: 0.7 },
            { d: 'M62 72 Q100 64 140 72', stroke: '#e07a4a', lw: 2.5 },
          ],
        },
        nearWing: {
          box: [94, 0, 160, 92],
          at: [106, 82],
          parent: 'body',
          cels: [
            {
              d: 'M96 78 Q100 24 150 4 Q158 2 156 10 Q148 24 156 28 Q144 36 148 46 Q134 50 134 62 Q118 70 112 90Z',
              c: C.blood,
              s: 8,
              r: 3,
            },
          ],
          marks: [{ d: 'M110 80 Q124 44 150 12 M120 84 Q138 56 152 36', stroke: C.ink, lw: 2.2 }],
        },
        head: {
          box: [0, 62, 78, 108],
          at: [66, 86],
          parent: 'body',
          cels: [
            { d: 'M30 84 Q36 64 58 66 Q76 70 74 90 Q70 106 50 104 Q34 102 30 84Z', c: C.orange, s: 7, r: 3 },
            { d: 'M34 84 L2 96 Q-2 98 2 100 L38 96Z', c: C.bone, s: 3, r: 1.5 },
          ],
          eyes: [[52, 80, 0.9, 'mean']],
        },
      },
      anchors: { eyeA: ['head', 52, 80], mz: ['head', 52, 80] },
    },
  };

  ART.p1_mine = {
    aspect: 1,
    P: {
      vb: [120, 120],
      order: ['spikes', 'shell'],
      parts: {
        spikes: {
          box: [2, 2, 118, 118],
          at: [60, 60],
          parent: 'shell',
          cels: [
            {
              d: 'M60 4 L68 30 L52 30Z M60 116 L52 90 L68 90Z M4 60 L30 52 L30 68Z M116 60 L90 68 L90 52Z M20 20 L42 36 L36 42Z M100 100 L78 84 L84 78Z M100 20 L84 42 L78 36Z M20 100 L36 78 L42 84Z',
              c: C.bone,
              s: 3,
              r: 1,
            },
          ],
        },
        shell: {
          box: [22, 22, 98, 98],
          at: [60, 60],
          cels: [{ d: 'M24 60 Q24 24 60 24 Q96 24 96 60 Q96 96 60 96 Q24 96 24 60Z', c: C.rust, s: 10, r: 3.5 }],
          marks: [
            { d: 'M36 44 Q60 56 84 44 M34 70 Q60 84 86 70', stroke: C.maroon, lw: 3 },
            { d: 'M67 60 a7 7 0 1 0 -14 0 a7 7 0 1 0 14 0Z', fill: '#fff4c8', stroke: C.ink, lw: 2 },
          ],
        },
      },
      anchors: { eyeA: ['shell', 60, 60], mz: ['shell', 60, 60] },
    },
  };
})();
